#pragma once

// The wizard's task: a new key, or one more image on a key made for several.
// The numbers are the ones the task page stores.
enum TaskMode {
  CreateKey = 0,
  AddImage = 1,
};
