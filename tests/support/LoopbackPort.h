#pragma once

/// A loopback TCP port nothing listens on: bound for a moment and released again.
int closedLoopbackPort();

/// A socket listening on a fresh loopback port with the given backlog; *port receives the port. The caller
/// closes the socket.
int loopbackListener(int backlog, int *port);
