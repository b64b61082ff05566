#pragma once
// Shared by every fuzz target: the Qt application object the readers expect, a prompter that
// answers every question with No and keeps nothing, and a check that stops the run loudly.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kestrum::fuzz {

// Sets up the process once (safe to call from every input).
void setUp();

// A template for QTemporaryDir: a scratch folder in memory when the system has one.
QString scratchFolder();
// A fresh data store (schema initialised) in a scratch folder, once per process; its folder.
QString openScratchDataStore();
// Writes the bytes to a file of that name in the scratch folder and returns its path.
QString scratchFile(const QString& name, const uint8_t* data, size_t size);

// Input bytes as UTF-8 text (invalid sequences become U+FFFD, as a file reader would see them).
QString utf8(const uint8_t* data, size_t size);
// Input bytes as UTF-16 code units, so every character, NUL and lone surrogates included, occurs.
QString utf16(const uint8_t* data, size_t size);

// Aborts with the message when the condition fails, so the fuzzer records the input.
void require(bool condition, const char* what);

} // namespace kestrum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
