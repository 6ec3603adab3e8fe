#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

// count random lowercase words of 3 to 12 letters in letter order, the same for the same seed.
inline std::vector<std::string> randomSortedWords(unsigned seed, std::size_t count)
{
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> length(3, 12);
    std::vector<std::string> words(count);
    for (auto& w : words) {
        for (int n = length(rng); static_cast<int>(w.size()) < n;)
            w += static_cast<char>('a' + letter(rng));
    }
    std::sort(words.begin(), words.end());
    return words;
}
