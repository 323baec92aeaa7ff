// The version of this client. The database names the version it expects (system parameter
// 613001) and the application server publishes the version of the client package it holds
// (Tarnsys_state row 9901); both are compared with this text exactly.
#pragma once

namespace tarn {

inline constexpr auto ClientVersion = "1.0.0";

} // namespace tarn
