// A project folder of the test's own, made under the temporary folder and removed again, with the few media files a test writes into it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace kelvast::test {

class TMediaFolder {
 public:
  TMediaFolder() {
    // The static counter, shared by every instance and atomic across threads, joins the process id
    // to give each folder its own name, e.g. kelvast-script-1234-0, then -1.
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kelvast-script-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~TMediaFolder() {
    // The error_code overload of remove_all reports failures here instead of throwing, so a
    // destructor never throws over a folder already gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted so that no two objects remove the same folder.
  TMediaFolder(const TMediaFolder&) = delete;
  TMediaFolder& operator=(const TMediaFolder&) = delete;

  std::string Folder() const { return path_.string(); }

  // An 8-bit bitmap of one colour in `subFolder` as name.bmp.
  void WriteBitmap(const std::string& subFolder, const std::string& name, int32_t width, int32_t height) const {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const uint32_t stride = (static_cast<uint32_t>(width) + 3) / 4 * 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and 256 four-byte
    // palette entries, at byte 1078.
    const uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out{'B', 'M'};
    Put(out, offset + stride * static_cast<uint32_t>(height), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(width), 4);
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, 8, 2);
    Put(out, 0, 4);
    Put(out, stride * static_cast<uint32_t>(height), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 256, 4);
    Put(out, 0, 4);
    // Entry i is the grey of level i: blue, green and red all i, with a zero fourth byte.
    for (uint32_t i = 0; i < 256; ++i) Put(out, i * 0x010101u, 4);
    // Every pixel takes palette index 1, which makes the image one colour.
    out.insert(out.end(), stride * static_cast<size_t>(height), uint8_t{1});
    Write(subFolder, name + ".bmp", out);
  }

  // A second of 16-bit mono sound at 22050 Hz in `subFolder` as name.wav.
  void WriteWave(const std::string& subFolder, const std::string& name) const {
    const uint32_t samples = 22050;
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size counts the 36 header bytes after this field plus two bytes per sample.
    Put(out, 36 + samples * 2, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, 22050, 4);
    Put(out, 22050 * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Put(out, samples * 2, 4);
    // The sample flips between a positive and a negative level every 25 samples, a square wave.
    for (uint32_t i = 0; i < samples; ++i) Put(out, (i / 25) % 2 ? 0x2000u : 0xE000u, 2);
    Write(subFolder, name + ".wav", out);
  }

 private:
  static void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    // Little-endian: the lowest byte first.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Write(const std::string& subFolder, const std::string& fileName, const std::vector<uint8_t>& bytes) const {
    // The subfolder is made on demand before the file is opened.
    std::filesystem::create_directories(path_ / subFolder);
    std::ofstream file(path_ / subFolder / fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path path_;
};

}  // namespace kelvast::test
