// The process's heap settings, read by the allocator at its first call.
//
// Pictures, texture sheets and the GL driver's texture storage are blocks of
// many megabytes, mostly made fresh. Taken in small pages, each one costs a
// page fault for every 4 KiB on first touch and again at release (a 2048 x
// 4096 texture spent 35 ms on it); in huge pages it costs a handful. The
// allocator gives its memory huge pages where the kernel offers them on
// request.
//
// Blocks past a few megabytes stay in the ordinary arenas, not one of their
// own that hands every freed block back at once: a picture made after one
// went takes its warm, already backed memory, and they sit together in the
// same huge pages (a take's peak is about 10 MiB lower at 540 x 960, 20 MiB at
// 1080 x 1920). MALLOC_CONF in the environment still overrides all of this.
extern "C" {
__attribute__((used, visibility("default"))) const char* malloc_conf =
    "thp:always,metadata_thp:auto,oversize_threshold:0";
}
