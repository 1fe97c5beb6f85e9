#include "chart/huge_page_image.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace qsplot {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;  // 2 MiB on x86-64

}  // namespace

QImage HugePageImage(int width, int height)
{
    const auto bytesPerLine = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = (bytesPerLine * static_cast<std::size_t>(height) + HugePage - 1) / HugePage * HugePage;
    void* memory = std::aligned_alloc(HugePage, bytes);
    if (!memory) return {};
    // Advice only: where huge pages are off or used up, the memory is the same in small pages.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32,
                  [](void* owned) { std::free(owned); }, memory);
}

}  // namespace qsplot
