#pragma once

// Storage a function keeps per thread and reuses call after call, to save
// allocations: `MORVELAN_REUSED_PER_THREAD std::vector<float> buffer;`. The
// function must not rely on what an earlier call left in it. Windows builds
// give each call a fresh one instead: mingw-w64 emulates thread-local storage
// and can release a thread's block before its C++ destructors run when the
// thread ends, which corrupts the heap (seen under Wine with the resampler
// and the encoders' buffers of the export threads).
#ifdef _WIN32
#define MORVELAN_REUSED_PER_THREAD
#else
#define MORVELAN_REUSED_PER_THREAD thread_local
#endif
