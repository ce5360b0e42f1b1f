/* The start file of every 32-bit module in place of the toolchain's crtbegin.o. Its one job:
 * register the module's DWARF unwind tables (from here, the start of .eh_frame, to the end
 * marker of crtend.o) with the unwinder linked into the module, so that exceptions unwind, and
 * take them back when the module ends. The toolchain's own file first looks for a loaded
 * "libgcc_s_dw2-1.dll" by name: a search of the DLL path at every module start, for a shared
 * runtime that a static build never uses. */
#include <stdlib.h>

struct object;
/* Weak, as in the toolchain's file: a module without exceptions links no unwinder. */
extern void __register_frame_info(const void* begin, struct object* object) __attribute__((weak));
extern void* __deregister_frame_info(const void* begin) __attribute__((weak));

/* Linked right after the program's or library's entry code, so that it marks the start of the
 * tables of everything linked after it. */
static const char frameBegin[] __attribute__((section(".eh_frame"), aligned(4), used)) = {};
/* The unwinder's record of the registered tables (its struct object, a few words). */
static void* unwinderRecord[8];

static void DeregisterFrames(void) { __deregister_frame_info(frameBegin); }

/* Called once by crtend.o's constructor. */
void __gcc_register_frame(void) {
  if (!__register_frame_info) return;
  __register_frame_info(frameBegin, (struct object*)unwinderRecord);
  if (__deregister_frame_info) atexit(DeregisterFrames);
}
