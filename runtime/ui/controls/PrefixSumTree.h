#pragma once
// Running sums over a list of non-negative values (a Fenwick tree): the sum of the first i values, one value
// changed, and the inverse (which entry a running sum falls in), each in O(log n) whatever the length. Sums are
// kept in double so that a list a few million units long still places its entries to well below a unit.

#include <cstddef>
#include <vector>

namespace quarn::rt {

class PrefixSumTree {
public:
    // Replaces the contents with `values` (each at least 0), in O(n).
    void assign(const std::vector<double>& values);
    // `n` entries of `value` each, in O(n).
    void assign(std::size_t n, double value);

    std::size_t size() const noexcept { return values_.size(); }
    double value(std::size_t i) const { return values_[i]; }
    // Sets entry i (at least 0).
    void set(std::size_t i, double value);

    // The sum of entries [0, i); i may be size().
    double prefix(std::size_t i) const;
    double total() const noexcept { return total_; }
    // The entry that the running sum `offset` falls in: the largest i with prefix(i) <= offset, clamped to
    // [0, size() - 1]; 0 for an empty tree. An offset on a boundary belongs to the entry that starts there.
    std::size_t indexAt(double offset) const;

private:
    std::vector<double> values_;
    std::vector<double> tree_;  // 1-based Fenwick array over values_
    double total_ = 0.0;
    std::size_t topBit_ = 0;  // the highest power of two <= size()
};

}  // namespace quarn::rt
