// The correlations the user has given, by the names of the two variables (in either order), so that they
// outlive a change of the grid's rows: a pair whose names both remain keeps its correlation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace brindle {

class CorrelationTable {
public:
    void Set(const std::string& a, const std::string& b, double r) { values_[Key(a, b)] = r; }
    void Erase(const std::string& a, const std::string& b) { values_.erase(Key(a, b)); }
    std::optional<double> Get(const std::string& a, const std::string& b) const {
        const auto found = values_.find(Key(a, b));
        return found == values_.end() ? std::nullopt : std::optional<double>(found->second);
    }
    void Clear() { values_.clear(); }
    // Every pair given, ordered by their names.
    std::vector<std::tuple<std::string, std::string, double>> Pairs() const {
        std::vector<std::tuple<std::string, std::string, double>> pairs;
        for (const auto& [key, r] : values_) pairs.emplace_back(key.first, key.second, r);
        return pairs;
    }
    bool operator==(const CorrelationTable&) const = default;

    // The whole matrix of names, the diagonal 1; nothing when a pair has no correlation, with that pair
    // in missing.
    std::optional<std::vector<std::vector<double>>> Matrix(const std::vector<std::string>& names,
                                                           std::pair<std::string, std::string>* missing) const {
        std::vector<std::vector<double>> matrix(names.size(), std::vector<double>(names.size(), 1.0));
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                const auto r = Get(names[i], names[j]);
                if (!r) {
                    if (missing != nullptr) *missing = {names[i], names[j]};
                    return std::nullopt;
                }
                matrix[i][j] = matrix[j][i] = *r;
            }
        return matrix;
    }

private:
    static std::pair<std::string, std::string> Key(const std::string& a, const std::string& b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    std::map<std::pair<std::string, std::string>, double> values_;
};

}  // namespace brindle
