find_package(Qt6 REQUIRED COMPONENTS Core Network Gui Widgets DBus Multimedia TextToSpeech)
find_package(QCoro6 REQUIRED COMPONENTS Core Network DBus)
find_package(nlohmann_json 3.11 REQUIRED)
# SHA-1 of sync records with the processor's SHA instructions where it has them
# (the program opens libcrypto when it first digests); TLS of the account server.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
# Boost.Beast/Asio (header-only) for the phone link's local server and the account server.
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
# GObject's own calls (references, type checks) beside the GMime the mail reading opens.
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(XCB_RANDR REQUIRED IMPORTED_TARGET xcb-randr)
# QR codes of the phone settings.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(XCB_DPMS REQUIRED IMPORTED_TARGET xcb-dpms)
# Debian's pocketsphinx.pc names /usr/include/sphinxbase, which does not exist:
# an imported target refuses it, so the folders that exist are kept by hand.
# Headers only: the decoder opens the library when a model first loads.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
add_library(mp_pocketsphinx INTERFACE)
foreach(dir IN LISTS POCKETSPHINX_INCLUDE_DIRS)
  if(EXISTS ${dir})
    target_include_directories(mp_pocketsphinx SYSTEM INTERFACE ${dir})
  endif()
endforeach()

set(CMAKE_AUTOMOC ON)
qcoro_enable_coroutines()
