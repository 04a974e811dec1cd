#pragma once
// Money as the documents write it.

#include <string>
#include <string_view>

namespace quilmora::sales {

// `vlrIn` with at least one integer digit and as many decimals as `strformat`
// holds zeros ("00": two), a point as decimal separator and no grouping:
// 45.6 gives 45.60, 1234.5 gives 1234.50, -3.1 gives -3.10. The value is taken
// to 15 significant digits as a decimal number and rounded half away from zero
// at the last decimal, so 2.675 gives 2.68 and -2.675 gives -2.68; a value that
// rounds to zero is written without a sign ("0.00", never "-0.00").
// Throws std::invalid_argument for a `strformat` holding anything but zeros and
// for an infinite or NaN value, which have no decimal text.
std::string format_vlr_quil(std::string_view strformat, double vlrIn);

}  // namespace quilmora::sales
