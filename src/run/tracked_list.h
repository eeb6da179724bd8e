// The collection's list: its entries plus the two bookkeeping values the save file records with them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

// An ordered list of texts that also keeps the length of its backing array (`capacity`) and a modification
// count (`version`), as the save file stores them. A new list has capacity 0 and version 0; the first Add
// raises the capacity to 4 and every Add to a full list doubles it; every Add increments the version.
// A list restored from a file continues from the stored capacity and version.
class TrackedList {
  public:
    TrackedList() = default;

    // A list as stored in a file. The capacity never falls below the number of entries: a smaller one is
    // raised to it, so the list always describes an array that holds its entries.
    static TrackedList Restore(std::vector<std::string> entries, std::int32_t capacity,
                               std::int32_t version) {
        TrackedList list;
        list.entries_ = std::move(entries);
        const auto count = static_cast<std::int64_t>(list.entries_.size());
        list.capacity_ = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::max<std::int64_t>(capacity, count), std::numeric_limits<std::int32_t>::max()));
        list.version_ = version;
        return list;
    }

    void Add(std::string entry) {
        if (static_cast<std::int64_t>(entries_.size()) >= capacity_) Grow();
        entries_.push_back(std::move(entry));
        // The count wraps around like the 32-bit counter it mirrors instead of overflowing.
        version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u);
    }

    bool Contains(std::string_view entry) const {
        return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::int32_t capacity() const { return capacity_; }
    std::int32_t version() const { return version_; }

    const std::string& operator[](std::size_t i) const { return entries_[i]; }
    const std::vector<std::string>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const TrackedList&) const = default;

  private:
    void Grow() {
        constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
        capacity_ = capacity_ == 0 ? 4 : (capacity_ > kLargest / 2 ? kLargest : capacity_ * 2);
    }

    std::vector<std::string> entries_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace kivo
