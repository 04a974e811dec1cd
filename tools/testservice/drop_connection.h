#pragma once

namespace quilmora::testservice {

// Closes the connection that comes from the loopback port `peer_port` without
// an answer, so the client sees the connection break. cpp-httplib hands a
// handler no socket, so the socket is found among the process's open files
// (drop_connection_posix.cpp) or handles (drop_connection_windows.cpp).
void drop_connection(int peer_port);

}  // namespace quilmora::testservice
