#include "settings.h"

namespace {
Settings current;
}  // namespace

const Settings& platform_settings() { return current; }
