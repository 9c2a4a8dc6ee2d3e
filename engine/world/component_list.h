// A service's list of its live components of one kind (the renderer's meshes, the UI's
// canvases …), in the order they were added, from which a destroyed component is taken out in
// constant time: each component's place is kept by its component slot, and a removal leaves a
// gap that a later compaction closes. Clearing a scene of N components so costs O(N), not O(N²).
//
// Iteration skips the gaps. Adding or removing while iterating is not allowed (as with a
// vector); take a copy with items() first when the loop body may do either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "host/component.h"

namespace engine {

template <class T> class ComponentList {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        iterator() = default;
        iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
        T* operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

      private:
        void skip() {
            while (at_ != end_ && *at_ == nullptr) ++at_;
        }
        T* const* at_ = nullptr;
        T* const* end_ = nullptr;
    };

    iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
    iterator end() const { return {items_.data() + items_.size(), items_.data() + items_.size()}; }
    size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }

    // Adds a component once; a second add of the same one changes nothing.
    void add(T* c) {
        const uint32_t slot = c->id().index;
        if (slot >= place_.size()) place_.resize(slot + 1 + slot / 2, 0);
        if (place_[slot] != 0 && items_[place_[slot] - 1] == c) return;
        items_.push_back(c);
        place_[slot] = uint32_t(items_.size());
    }

    // Takes the component out if it is in the list; true when it was.
    bool remove(const host::Component* c) {
        const uint32_t slot = c->id().index;
        if (slot >= place_.size() || place_[slot] == 0) return false;
        const uint32_t at = place_[slot] - 1;
        if (items_[at] != c) return false;
        items_[at] = nullptr;
        place_[slot] = 0;
        ++gaps_;
        if (gaps_ == items_.size()) {
            items_.clear();
            gaps_ = 0;
        } else if (gaps_ > 64 && gaps_ * 2 > items_.size()) {
            compact();
        }
        return true;
    }

    bool contains(const host::Component* c) const {
        const uint32_t slot = c->id().index;
        return slot < place_.size() && place_[slot] != 0 && items_[place_[slot] - 1] == c;
    }

    // The live components in order, as a vector of their own.
    std::vector<T*> items() const {
        std::vector<T*> out;
        out.reserve(size());
        for (T* c : *this) out.push_back(c);
        return out;
    }

  private:
    void compact() {
        size_t to = 0;
        for (T* c : items_) {
            if (!c) continue;
            items_[to++] = c;
            place_[c->id().index] = uint32_t(to);
        }
        items_.resize(to);
        gaps_ = 0;
    }

    std::vector<T*> items_;
    std::vector<uint32_t> place_; // by component slot: 1 + the place in items_, 0 when not in it
    size_t gaps_ = 0;
};

} // namespace engine
