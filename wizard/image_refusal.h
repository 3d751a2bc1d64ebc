#pragma once
// The words beneath the damaged-image message: why the reader refused the
// file, in the user's language.

#include <string>
#include <vector>

#include "common/iso/iso_refusal.h"

class CWizard97;

// One line, or none for an image refused for no known reason.
std::vector<std::string> ImageRefusalLines(const CWizard97& sheet, const Common::IsoRefusal& refusal);
