#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

// Random access to the bytes of a file or of memory, for readers that must
// not hold a whole large file at once.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to into.size() bytes from `offset`; returns how many were read
  // (fewer only at the end or on an error).
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
  // True once a read has failed for another reason than the end.
  virtual bool Failed() const = 0;
};

class MemoryByteReader final : public ByteReader {
 public:
  explicit MemoryByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override;
  bool Failed() const override { return false; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads an open stream; does not close it. Its size is taken once, at creation.
class FileByteReader final : public ByteReader {
 public:
  explicit FileByteReader(std::FILE* file);
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override;
  bool Failed() const override { return failed_; }

 private:
  std::FILE* file_;
  std::uint64_t size_ = 0;
  bool failed_ = false;
};
