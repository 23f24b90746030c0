// The process's heap settings, read by the allocator at its first call.
//
// Pictures, texture sheets and the GL driver's texture storage are blocks of
// many megabytes, mostly made fresh. Taken in small pages, each one costs a
// page fault for every 4 KiB on first touch and again at release (a 2048 x
// 4096 texture spent 35 ms on it); in huge pages it costs a handful. The
// allocator gives its memory huge pages where the kernel offers them on
// request, and MALLOC_CONF in the environment still overrides this.
extern "C" {
__attribute__((used, visibility("default"))) const char* malloc_conf = "thp:always,metadata_thp:auto";
}
