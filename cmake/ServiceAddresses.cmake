# Every service address a build names must be https; plain http only to a literal loopback
# address (127.x.x.x or [::1]), which the tests' stand-in servers use. A name could resolve
# anywhere, so "localhost" is refused too. An empty value leaves the service off.
function(marrowfen_require_service_address name)
  set(address "${${name}}")
  if(address STREQUAL "")
    return()
  endif()
  string(TOLOWER "${address}" lower)
  if(lower MATCHES "^https://[^/?#@:]+")
    return()
  endif()
  if(lower MATCHES "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])(:[0-9]+)?([/?#].*)?$")
    return()
  endif()
  message(FATAL_ERROR "${name} must be an https address (plain http only to a literal loopback address), not \"${address}\"")
endfunction()
