// The provider's memory blocks, as the platform's allocators hand them out: a root block from
// AllocateRoot, further blocks linked to it by AllocateMore, all freed together with the root.
// Every live root is counted and numbered, so the journal can tell which buffers the caller did
// not give back.
#pragma once

#include <cstddef>
#include <string>

// A zero-filled root block of size bytes, or null when memory runs out.
void* AllocateRoot(size_t size);
// A zero-filled block freed with the root that object belongs to (a root or a block linked to
// one), or null when object is no live block or memory runs out.
void* AllocateMore(size_t size, void* object);
// Frees a live root and its linked blocks; false (and nothing freed) for anything else.
bool FreeRoot(void* root);
bool IsLiveRoot(const void* root);

// The number of a live root (1, 2, ... in the order allocated), 0 for anything else.
unsigned BufferNumber(const void* root);
// "buffer#N", or "null", or "unknown" for a pointer that is no live root.
std::string BufferName(const void* root);

size_t LiveBufferCount();
// The live roots as "buffer#N,buffer#M", in the order allocated.
std::string LiveBufferList();

// A block for building values: a root block or blocks linked to one.
class Allocator {
 public:
  virtual ~Allocator() = default;
  virtual void* Allocate(size_t size) = 0;
};

// Allocates linked blocks of one root.
class LinkedAllocator final : public Allocator {
 public:
  explicit LinkedAllocator(void* root) : root_(root) {}
  void* Allocate(size_t size) override { return AllocateMore(size, root_); }

 private:
  void* root_;
};
