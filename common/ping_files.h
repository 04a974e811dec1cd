#pragma once
// The two files through which the guardian asks the synchronizer for a sign of
// life, in the folder both programs share: the guardian writes the request,
// the synchronizer deletes it and writes the answer.

namespace quilmora::common {

inline constexpr char kPingRequestFile[] = "test-ping.txt";
inline constexpr char kPingAnswerFile[] = "resp-ping.txt";

}  // namespace quilmora::common
