#pragma once

// The oracle: the same Xlib calls drawn by libX11 on the X server and by the emulation, compared pixel by
// pixel. Each side is a set of translation units that see only their own Xlib header; this header joins them
// and names no X type.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Every case draws on a depth-24 pixmap of this size, filled with kOracleBackground before the case runs.
constexpr int kOracleSize = 100;
constexpr uint32_t kOracleBackground = 0x204060;

// Exact: every pixel matches. Near: zero-width lines and thin arcs, whose pixels X leaves to the server, may
// differ in at most 1 % of the pixels X lit, and the points the case names with ORACLE_EXACT_AT must match.
enum class OracleTolerance { Exact, Near };

struct OracleCaseInfo {
    std::string name;
    OracleTolerance tolerance;
};

struct OracleDrawing {
    std::vector<uint32_t> pixels; // kOracleSize rows of kOracleSize 24-bit pixels, top row first
    std::vector<std::pair<int, int>> exactPoints;
    std::string error; // set when the side could not draw the case
};

std::vector<OracleCaseInfo> oracle_x_cases();
OracleDrawing oracle_x_draw(const std::string &name);
std::vector<OracleCaseInfo> oracle_emulated_cases();
OracleDrawing oracle_emulated_draw(const std::string &name);

// Test names show the case's name.
inline void PrintTo(const OracleCaseInfo &info, std::ostream *out)
{
    *out << info.name;
}
