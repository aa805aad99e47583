/*
 * Answers running-sum queries from a tree in which slot k holds the sum of the last k & -k values
 * ending at entry k - 1. Building pushes each slot into its parent once, a change adds its
 * difference to the slots covering the entry, and a lookup walks down by powers of two.
 */
#include "runtime/ui/controls/PrefixSumTree.h"

namespace quarn::rt {

void PrefixSumTree::assign(const std::vector<double>& values) {
    values_ = values;
    const std::size_t n = values_.size();
    tree_.assign(n + 1, 0.0);
    total_ = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        tree_[i] += values_[i - 1];
        total_ += values_[i - 1];
        // The lowest set bit gives the step to the next slot covering this one: slot 6 feeds slot
        // 8.
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) tree_[parent] += tree_[i];
    }
    topBit_ = 0;
    for (std::size_t b = 1; b <= n; b <<= 1) topBit_ = b;
}

void PrefixSumTree::assign(std::size_t n, double value) { assign(std::vector<double>(n, value)); }

void PrefixSumTree::set(std::size_t i, double value) {
    const double delta = value - values_[i];
    if (delta == 0.0) return;
    values_[i] = value;
    total_ += delta;
    for (std::size_t k = i + 1; k < tree_.size(); k += k & (~k + 1)) tree_[k] += delta;
}

double PrefixSumTree::prefix(std::size_t i) const {
    if (i >= values_.size()) return total_;
    double sum = 0.0;
    for (std::size_t k = i; k > 0; k -= k & (~k + 1)) sum += tree_[k];
    return sum;
}

std::size_t PrefixSumTree::indexAt(double offset) const {
    const std::size_t n = values_.size();
    if (n == 0 || offset <= 0.0) return 0;
    // Binary lifting: the largest count of entries whose sum stays <= offset.
    std::size_t pos = 0;
    // For values 10, 20, 30 and offset 30, step 2 takes slot 2 (sum 30), leaving 0, so entry 2 is
    // returned.
    double rest = offset;
    for (std::size_t step = topBit_; step > 0; step >>= 1) {
        const std::size_t next = pos + step;
        if (next <= n && tree_[next] <= rest) {
            pos = next;
            rest -= tree_[next];
        }
    }
    // The lifting subtracts partial sums in another order than prefix() adds them; settle boundary cases the
    // way prefix() reads them.
    while (pos > 0 && prefix(pos) > offset) --pos;
    while (pos < n && prefix(pos + 1) <= offset) ++pos;
    return pos < n ? pos : n - 1;
}

}  // namespace quarn::rt
