#pragma once

// Names and methods of the runner's desktop channels. Arguments are a
// QVariantMap with the keys given here.
namespace mp::channels {

// Players under fixed ids, created on first use; each answers true.
//   "create"         {player}
//   "setReleaseMode" {player, mode: "loop" | "stop"}
//   "setVolume"      {player, volume: 0…1}
//   "play"           {player, path}   local file
//   "stop"           {player}
inline constexpr char kAudioPlayback[] = "audioPlayback";

//   "name" → the local zone's IANA name, e.g. "Europe/Berlin"
inline constexpr char kLocalTimeZone[] = "localTimeZone";

// Served by the application's recogniser; every method fails with "not
// available" while none serves it.
//   "initialise"                        → whether recognition is available
//   "listen" {locale?, pauseForMs, listenForMs} → true; fails when it cannot start
//   "stop"                              → true
//   "locales"                           → [{id, name}]
//   "next"  → the reports queued since the last call, in order, waiting for
//             one: [{type: "result", words, final} | {type: "level", level} |
//             {type: "status", status} | {type: "error", message, permanent}]
inline constexpr char kSpeechRecognition[] = "speechRecognition";

//   "open" {url} → true when the desktop took the address; an address other
//   than https, http to loopback or mailto fails with "address not allowed"
inline constexpr char kOpenAddress[] = "openAddress";

//   "request" → true: once the event loop and the single-instance lock have
//   ended, the executable starts the installed current version again
inline constexpr char kRelaunch[] = "relaunch";

}  // namespace mp::channels
