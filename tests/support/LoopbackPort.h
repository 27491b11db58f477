#pragma once

/// A loopback TCP port nothing listens on: bound for a moment and released again.
int closedLoopbackPort();
