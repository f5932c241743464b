#pragma once
// Two machines compared field for field, and a machine's hash: for tests and for
// checking that a restored machine goes on as the saved one did.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "machine/machine_value.h"

// The fields that differ, at most most of them, each as "name: a / b" in hex
// bytes as a state file holds them; a run of bytes names its first differing one.
// Empty when the machines are the same in every field.
std::vector<std::string> machine_differences(const machine_value &a, const machine_value &b, size_t most = 16);

// A 64-bit hash of every field (FNV-1a over the state file's sections).
uint64_t machine_hash(const machine_value &machine);
