# Copies SOURCE to DESTINATION when SOURCE names an existing file; otherwise removes a
# stale DESTINATION, so that what lies beside vynpack is always what the build has.
if(SOURCE AND EXISTS "${SOURCE}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
elseif(EXISTS "${DESTINATION}")
  file(REMOVE "${DESTINATION}")
endif()
