/*
 * On Windows, marked symbols are exported where TARNEX_LIBRARY is defined and imported elsewhere.
 */
#pragma once

#if defined(_WIN32)
#if defined(TARNEX_LIBRARY)
#define TARNEX_EXPORT __declspec(dllexport)
#else
#define TARNEX_EXPORT __declspec(dllimport)
#endif
#else
#define TARNEX_EXPORT __attribute__((visibility("default")))
#endif
