#pragma once

#include <memory>
#include <vector>

// Pointer aliases of the core classes that other headers name without needing their definitions.
class BinaryTree;
class FileStream;

using BinaryTreePtr = std::shared_ptr<BinaryTree>;
using BinaryTreeVec = std::vector<BinaryTreePtr>;
using FileStreamPtr = std::shared_ptr<FileStream>;
