/*
 * Hands out zero-filled memory in groups: a root block, and further blocks linked to it that are
 * freed together with it. A header before each payload holds the links, and a shared book maps the
 * payload addresses of live blocks to their headers. Pointers from callers are looked up in the
 * book before a header is read, so an unknown one is refused without touching its memory.
 */
#include "sim/buffers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Precedes every block. The payload after it keeps the 8-byte alignment that property values
// (doubles, 64-bit integers) need.
struct alignas(8) BlockHeader {
  BlockHeader* root;        // the root block; itself for a root
  BlockHeader* nextLinked;  // the root's chain of linked blocks
  unsigned number;          // roots only
};

void* Payload(BlockHeader* header) { return header + 1; }
BlockHeader* HeaderOf(const void* payload) {
  return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(payload) - 1);
}

struct BufferBook {
  // Every live block, root or linked, keyed by its payload; the value is its header.
  std::unordered_map<const void*, BlockHeader*> blocks;
  size_t roots = 0;
  // Numbering starts at 1, which leaves 0 free to mean no live root.
  unsigned lastNumber = 0;
};

BufferBook& Book() {
  static BufferBook book;
  return book;
}

BlockHeader* NewBlock(size_t size) {
  // Keeps the sum from wrapping: with 32-bit sizes and a 16-byte header, a request of 0xFFFFFFF8
  // would otherwise allocate 8 bytes.
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  return static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
}

}  // namespace

void* AllocateRoot(size_t size) {
  BlockHeader* header = NewBlock(size);
  if (!header) return nullptr;
  header->root = header;
  header->number = ++Book().lastNumber;
  try {
    Book().blocks.emplace(Payload(header), header);
  } catch (const std::bad_alloc&) {
    std::free(header);
    return nullptr;
  }
  ++Book().roots;
  return Payload(header);
}

void* AllocateMore(size_t size, void* object) {
  // The object may itself be a linked block; the new one still joins its root. With B linked to A,
  // then C to B, the chain from A runs C, B.
  auto found = Book().blocks.find(object);
  if (found == Book().blocks.end()) return nullptr;
  BlockHeader* root = found->second->root;
  BlockHeader* header = NewBlock(size);
  if (!header) return nullptr;
  header->root = root;
  try {
    Book().blocks.emplace(Payload(header), header);
  } catch (const std::bad_alloc&) {
    std::free(header);
    return nullptr;
  }
  // Linked in only after the book has accepted the block, so a failure leaves the chain as it was.
  header->nextLinked = root->nextLinked;
  root->nextLinked = header;
  return Payload(header);
}

bool FreeRoot(void* root) {
  if (!IsLiveRoot(root)) return false;
  BlockHeader* header = HeaderOf(root);
  for (BlockHeader* linked = header->nextLinked; linked;) {
    BlockHeader* next = linked->nextLinked;
    Book().blocks.erase(Payload(linked));
    std::free(linked);
    linked = next;
  }
  Book().blocks.erase(root);
  std::free(header);
  --Book().roots;
  return true;
}

bool IsLiveRoot(const void* root) {
  auto found = Book().blocks.find(root);
  return found != Book().blocks.end() && found->second->root == found->second;
}

unsigned BufferNumber(const void* root) { return IsLiveRoot(root) ? HeaderOf(root)->number : 0; }

std::string BufferName(const void* root) {
  if (!root) return "null";
  unsigned number = BufferNumber(root);
  return number ? "buffer#" + std::to_string(number) : "unknown";
}

size_t LiveBufferCount() { return Book().roots; }

std::string LiveBufferList() {
  std::vector<unsigned> numbers;
  // The map has no fixed order, hence the sort: live roots 3 and 1 give buffer#1,buffer#3.
  for (const auto& [payload, header] : Book().blocks) {
    if (header->root == header) numbers.push_back(header->number);
  }
  std::sort(numbers.begin(), numbers.end());
  std::string text;
  for (unsigned n : numbers) text += (text.empty() ? "buffer#" : ",buffer#") + std::to_string(n);
  return text;
}
