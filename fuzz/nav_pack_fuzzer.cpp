// The navigation pack parser: the input's first 2048 bytes (zero-filled when shorter) are one
// sector. A sector that parses writes its PCI back byte for byte, its highlight checks give the
// same answer twice, and every button's bits read back as they were set.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "zerlin/buttons.h"

using namespace ZERLIN;
using zerlin_fuzz::Fail;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zerlin_fuzz::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A sector of its own on the heap, so that a read past its end is caught.
    std::unique_ptr<unsigned char[]> sector(new unsigned char[DVD_SECTOR_SIZE]());
    std::memcpy(sector.get(), data, size < DVD_SECTOR_SIZE ? size : DVD_SECTOR_SIZE);
    CPCIInfo pci;
    std::size_t offset = 0;
    if (pci.ParseSector(sector.get(), offset) != nullptr)
        return 0;
    if (offset + CPCIInfo::PCI_SIZE > DVD_SECTOR_SIZE)
        Fail("a PCI that parses lies past its sector");
    std::vector<unsigned char> out(CPCIInfo::PCI_SIZE);
    if (!pci.GetData(out.data(), out.size()) || std::memcmp(out.data(), sector.get() + offset, out.size()) != 0)
        Fail("a parsed PCI does not write back its own bytes");
    const std::vector<std::string> errors = pci.FindHighlightErrors();
    if (errors != pci.FindHighlightErrors())
        Fail("the highlight checks differ on a second call");
    for (int group = 0; group < pci.GetButtonGroupCount(); ++group) {
        for (int number = 1; number <= MAX_BUTTONS / pci.GetButtonGroupCount(); ++number) {
            tag_BTNIT* button = pci.GetButton(number, group);
            if (button == nullptr)
                Fail("a button inside the groups' room is missing");
            tag_BTNIT copy = *button;
            SetButtonPosition(copy, GetButtonPosition(*button));
            for (int d = BUTTON_UP; d <= BUTTON_RIGHT; ++d) {
                const tag_BUTTON_DIRECTION direction = static_cast<tag_BUTTON_DIRECTION>(d);
                SetButtonNeighbour(copy, direction, GetButtonNeighbour(*button, direction));
            }
            if (std::memcmp(&copy, button, sizeof copy) != 0)
                Fail("a button's bits do not read back as they were");
        }
    }
    if (pci.GetButton(MAX_BUTTONS / pci.GetButtonGroupCount() + 1) != nullptr)
        Fail("a button past the groups' room is given");
    return 0;
}
