#pragma once

#include <QImage>

namespace qsplot {

// An image of 32-bit RGB pixels, not yet painted, whose memory lies in transparent huge pages
// where the system gives them: painting the chart's 5 MB the first time then takes three page
// faults instead of some 1230, a tenth of a small drawing's run. The image owns its memory and
// frees it with its last copy. A null image when the memory cannot be had.
QImage HugePageImage(int width, int height);

}  // namespace qsplot
