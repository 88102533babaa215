// Text rules of the remote configuration: key matching, value readings and the texts a merge writes.
#pragma once

#include <cstdint>
#include <string>

// The key lower-cased (culture-invariant, so "I" is always "i"); keys match when these are equal.
std::string NormaliseKey(const std::string& key);
// Without leading and trailing white space.
std::string TrimText(const std::string& text);
// Ordinal comparison that ignores letter case.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

// True for "true" or "false" in any letter case, white space around allowed.
bool ParsesAsBool(const std::string& text);
// True for a finite decimal number ("45.5", "-3", "1e3"), white space around allowed.
bool ParsesAsDouble(const std::string& text);

// A number as the platform writes it by default: the shortest text that reads back as the same
// number, whole numbers without a decimal part ("30", "45.5"), exponent form from 1E+15 up and
// from 1E-05 down ("1E+15", "1E-05", "1.5E-07").
std::string FormatNumber(double value);
// A device-clock time (100 ns ticks since 0001-01-01) as "MM/dd/yyyy HH:mm:ss". Times outside
// the years 1 to 9999 are shown as the nearest end of that range, never an error.
std::string FormatDateTime(int64_t ticks);
