#pragma once
// The busy cursor for the length of a scope.

#include "wizard/wizard_host.h"

class BusyCursor {
public:
  explicit BusyCursor(WizardHost& host) : host_(host) { host_.setBusyCursor(true); }
  ~BusyCursor() { host_.setBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  WizardHost& host_;
};
