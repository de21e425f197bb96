find_package(Qt6 REQUIRED COMPONENTS Core Network Gui Widgets DBus Multimedia)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

set(CMAKE_AUTOMOC ON)
qcoro_enable_coroutines()
