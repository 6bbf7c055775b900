/*
 * Builds the scripts' category list in two passes: the first groups sub-categories by their
 * parent's name, the second walks the top-level ones and picks up each group. Grouping first lets
 * a sub-category arrive before its parent. For A, B under A, then C, the result is A holding B, B,
 * C.
 */
#include "client/protocol/storecategorytree.h"

#include "framework/core/logger.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

std::vector<StoreCategory> storeCategoryTree(const std::vector<StoreCategory>& categories)
{
    // Keys and pointers refer into the caller's vector, so nothing may change it while this
    // function runs.
    std::unordered_map<std::string_view, std::vector<const StoreCategory*>> children;
    for (const StoreCategory& category : categories)
        if (!category.parent.empty()) children[category.parent].push_back(&category);

    std::vector<StoreCategory> tree;
    std::unordered_set<std::string_view> listed;
    int repeated = 0;
    for (const StoreCategory& category : categories) {
        if (!category.parent.empty()) continue;
        if (!listed.insert(category.name).second) {
            ++repeated;
            continue;
        }
        tree.push_back(category);
        const auto own = children.find(category.name);
        if (own == children.end()) continue;
        // Nesting must finish before the next loop appends, because from then on tree.back() is a
        // sub-category.
        for (const StoreCategory* child : own->second)
            tree.back().subCategories.push_back(*child);
        for (const StoreCategory* child : own->second)
            tree.push_back(*child);
    }
    if (repeated > 0)
        g_logger.warning("The store's categories name {} top-level categories a second time; only the first of each "
                         "is listed",
                         repeated);
    return tree;
}
