#pragma once

namespace mp {

// Where the account on this computer stands; never stored.
enum class SyncStatus {
  signedOut,  // no account here (also after a failed or cancelled sign-in)
  signingIn,  // a browser sign-in waits for the server
  idle,       // signed in, no sync loop running
  syncing,    // a sync loop runs
  error,      // signed in; the last sync loop failed and the error says why
};

}  // namespace mp
