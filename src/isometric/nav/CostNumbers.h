// The numbering of a compact copy's edge costs while it is built: each distinct cost (told apart
// by its bits, so NaNs and signed zeros stay apart) enters the copy's cost table once, and an edge
// carries its number there, 4 bytes where the cost took 8 (a graph has few distinct costs).
#pragma once

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CostNumbers {
public:
    explicit CostNumbers(std::vector<double>& costs) : costs(costs) {}

    // The cost's number in the table, which it joins if it is new.
    std::uint32_t number(double cost) {
        const auto [at, fresh] = numbers.try_emplace(std::bit_cast<std::uint64_t>(cost), std::uint32_t(costs.size()));
        if (fresh) costs.push_back(cost);
        return at->second;
    }

private:
    std::vector<double>& costs;
    std::unordered_map<std::uint64_t, std::uint32_t> numbers;
};
