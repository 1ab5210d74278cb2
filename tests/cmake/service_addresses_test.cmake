cmake_minimum_required(VERSION 3.25)
# The configure-time refusal of service addresses: a table through the build's own check, then
# one real configure of the project with a plain-http site, which must stop with its one line.
# cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -P service_addresses_test.cmake
set(rows
  "MARROWFEN_BUNDLE_SITE|ok|"
  "MARROWFEN_BUNDLE_SITE|ok|https://apps.example.org/"
  "MARROWFEN_BUNDLE_SITE|ok|HTTPS://apps.example.org"
  "MARROWFEN_BUNDLE_SITE|ok|http://127.0.0.1:8080/feed"
  "MARROWFEN_BUNDLE_SITE|ok|http://127.0.0.1"
  "MARROWFEN_USAGE_ENDPOINT|ok|http://[::1]:9000/capture/"
  "MARROWFEN_BUNDLE_SITE|refused|http://apps.example.org/"
  "MARROWFEN_BUNDLE_SITE|refused|http://localhost:8080/"
  "MARROWFEN_BUNDLE_SITE|refused|http://127.0.0.1.example.org/"
  "MARROWFEN_BUNDLE_SITE|refused|http://10.0.0.1/"
  "MARROWFEN_USAGE_ENDPOINT|refused|ftp://apps.example.org/"
  "MARROWFEN_USAGE_ENDPOINT|refused|apps.example.org/capture"
  "MARROWFEN_BUNDLE_UPDATE_FEED|refused|file:///etc/passwd"
  "MARROWFEN_BUNDLE_UPDATE_FEED|refused|https://"
)
set(failures 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(LENGTH fields count)
  set(value "")
  if(count GREATER 2)
    list(GET fields 2 value)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DVALUE=${value}
                          -P ${CMAKE_CURRENT_LIST_DIR}/check_address.cmake
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(expected STREQUAL "ok" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${name}=${value} was refused: ${err}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "refused" AND (rc EQUAL 0 OR NOT err MATCHES "${name} must be an https address"))
    message(SEND_ERROR "${name}=${value} was not refused with its line (rc ${rc}): ${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DMARROWFEN_TESTS=OFF
                        -DMARROWFEN_BENCH=OFF -DMARROWFEN_BUNDLE_SITE=http://apps.example.org/
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(rc EQUAL 0 OR NOT err MATCHES "MARROWFEN_BUNDLE_SITE must be an https address")
  message(SEND_ERROR "configuring with a plain-http site did not stop (rc ${rc}): ${err}")
  math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} address rows failed")
endif()
