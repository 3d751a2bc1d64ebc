# One static library per layer, made of every .cpp in the layer's folder.
# The library is added to TARNWICK_LIBRARIES, top layer first, for linking.
function(tarnwick_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set(TARNWICK_LIBRARIES ${name} ${TARNWICK_LIBRARIES} CACHE INTERNAL "")
endfunction()
