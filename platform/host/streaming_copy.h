#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copying into memory that another processor reads next. Ordinary stores
// into lines that the other processor has read each wait for it to give the
// line up; streaming stores write whole lines past this processor's cache
// and wait for nothing.
namespace platform::host {

inline void copy_for_another_processor(uint8_t* to, const uint8_t* from, size_t count) {
#if defined(__SSE2__)
  size_t head = (0 - reinterpret_cast<uintptr_t>(to)) & 15;
  if (head > count) head = count;
  std::memcpy(to, from, head);
  to += head;
  from += head;
  count -= head;
  for (; count >= 16; count -= 16, to += 16, from += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#endif
  std::memcpy(to, from, count);
}

// The streaming stores so far are seen by every processor before any later
// store, such as the one that hands the memory over.
inline void finish_streaming_stores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace platform::host
