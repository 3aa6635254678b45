// The benchmarks' long VOB files, made of copies of a fixture's navigation pack.
#include "stretched_vob.h"

#include <cstdio>
#include <fstream>

#include "common/byte_order.h"

namespace zerlin_bench {

namespace {

const std::size_t SECTOR = 2048;
// Where the fields that differ from pack to pack lie in a navigation pack of dvdauthor's layout:
// the PCI data at 0x2D, the DSI data at 0x407.
const std::size_t PCI_LBN = 0x2D, PCI_S_PTM = 0x2D + 12, PCI_E_PTM = 0x2D + 16;
const std::size_t DSI_LBN = 0x407 + 4, DSI_VOBU_EA = 0x407 + 8;
// 90 kHz ticks: the first picture of dvdauthor's streams, and half a second.
const std::uint32_t FIRST_PTM = 48600, VOBU_TICKS = 45000;

} // namespace

std::vector<unsigned char> FixtureNavPack(const std::string& vob)
{
    std::vector<unsigned char> pack(SECTOR);
    std::ifstream in(std::string(ZERLIN_BENCH_FIXTURE_DIR) + "/" + vob, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(pack.data()), static_cast<std::streamsize>(SECTOR)))
        pack.clear();
    return pack;
}

bool WriteStretchedVob(const std::string& path, std::vector<unsigned char> pack, int vobus, int sectorsPerVobu, bool times)
{
    if (pack.size() != SECTOR)
        return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = true;
    for (int v = 0; v < vobus && written; ++v) {
        const std::uint32_t sector = static_cast<std::uint32_t>(v * sectorsPerVobu);
        ZERLIN::StoreBE32(&pack[PCI_LBN], sector);
        ZERLIN::StoreBE32(&pack[DSI_LBN], sector);
        ZERLIN::StoreBE32(&pack[DSI_VOBU_EA], static_cast<std::uint32_t>(sectorsPerVobu - 1));
        if (times) {
            ZERLIN::StoreBE32(&pack[PCI_S_PTM], FIRST_PTM + VOBU_TICKS * static_cast<std::uint32_t>(v));
            ZERLIN::StoreBE32(&pack[PCI_E_PTM], FIRST_PTM + VOBU_TICKS * static_cast<std::uint32_t>(v + 1));
        }
        written = std::fseek(out, static_cast<long>(sector) * static_cast<long>(SECTOR), SEEK_SET) == 0 &&
                  std::fwrite(pack.data(), 1, SECTOR, out) == SECTOR;
    }
    // The last VOBU's zeros end the file.
    written = written &&
              std::fseek(out, static_cast<long>(vobus) * sectorsPerVobu * static_cast<long>(SECTOR) - 1, SEEK_SET) == 0 &&
              std::fputc(0, out) == 0;
    return std::fclose(out) == 0 && written;
}

} // namespace zerlin_bench
