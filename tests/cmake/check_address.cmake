# cmake -DNAME=<variable> -DVALUE=<address> -P check_address.cmake: the build's check of one address.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ServiceAddresses.cmake)
set(${NAME} "${VALUE}")
marrowfen_require_service_address(${NAME})
