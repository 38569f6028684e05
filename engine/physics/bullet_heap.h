#pragma once

#include <cstddef>

namespace engine {

// Bullet's heap. Bullet allocates as a world runs: a node of its broadphase tree whenever a proxy moves
// between the tree of moving and the tree of resting objects, and the arrays of every new compound
// pair. Its blocks go through free lists by size class instead, so a world that has seen its busiest
// moment takes nothing more from the system. The lists are installed while the engine library loads,
// before any Bullet object exists (a block from the system allocator must never reach them), and keep
// their blocks until the process ends.
namespace bullet_heap {

// Nothing to do at run time: the call ties this file to every program with a physics world, and the lists
// are in place long before it.
void Require();

// Blocks taken from the system allocator so far; a recycled block does not count.
size_t SystemAllocations();

}  // namespace bullet_heap
}  // namespace engine
