// One line of JSON with the world state: the update and frame numbers, every
// scalar by name, the hero's actaon, and optionally every object table.
#pragma once

#include <string>

std::string state_json(long update, long frame, bool with_tables);
