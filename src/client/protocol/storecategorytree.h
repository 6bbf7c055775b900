#pragma once

#include "client/game/storerecords.h"

#include <vector>

// The store's categories as scripts list them, from the server's flat list in wire order: each top-level
// category with its sub-categories inside it, followed by those sub-categories. A sub-category whose parent is
// no top-level category is left out, and so is a top-level category whose name an earlier one has: its
// sub-categories are listed once, under the first, so that the list never outgrows twice the server's.
std::vector<StoreCategory> storeCategoryTree(const std::vector<StoreCategory>& categories);
