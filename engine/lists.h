// The 20 named lists of texts. Names are compared exactly as written.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class Lists {
public:
    static constexpr int kMaxLists = 20;

    struct List {
        std::string name;
        std::vector<std::string> items;
    };

    List* find(std::string_view name) {
        for (auto& l : lists_)
            if (l && l->name == name) return &*l;
        return nullptr;
    }
    // Creates an empty list; nullptr when all 20 exist.
    List* create(std::string_view name) {
        for (auto& l : lists_)
            if (!l) return &l.emplace(List{std::string(name), {}});
        return nullptr;
    }
    bool erase(std::string_view name) {
        for (auto& l : lists_)
            if (l && l->name == name) {
                l.reset();
                return true;
            }
        return false;
    }
    void reset() {
        for (auto& l : lists_) l.reset();
    }

private:
    std::array<std::optional<List>, kMaxLists> lists_;
};

}  // namespace oralix
