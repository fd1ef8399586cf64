# Puts the installation's data files beside the program (run after each
# build of the program): the pictures (the background, the centre icon and
# the printed reports' default header logo) are replaced, the settings file is
# written only when the program has none yet, and so is the firmware file
# of the unnamed unit folder (demonstration units start with it; a real
# analyzer's firmware put there stays).
foreach(name Bkgnd.png ZovCenterIcon.emf zovlogo.emf)
  file(COPY_FILE ${SOURCE_DIR}/${name} ${TARGET_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()
# The short help that Help > Help Topics opens.
file(COPY_FILE ${SOURCE_DIR}/Halden.html ${TARGET_DIR}/Halden.html ONLY_IF_DIFFERENT)
# The folder of the shell libraries, which the file subsystem expects.
file(MAKE_DIRECTORY ${TARGET_DIR}/Libraries)
if(NOT EXISTS ${TARGET_DIR}/${PROGRAM}.INI)
  file(COPY_FILE ${SOURCE_DIR}/Settings.INI ${TARGET_DIR}/${PROGRAM}.INI)
endif()
if(NOT EXISTS ${TARGET_DIR}/Hardware/${PROGRAM}.BIN)
  file(MAKE_DIRECTORY ${TARGET_DIR}/Hardware)
  file(COPY_FILE ${SOURCE_DIR}/DemoFirmware.BIN ${TARGET_DIR}/Hardware/${PROGRAM}.BIN)
endif()
# The networked degas units' folder starts with the same firmware file, for
# their demonstration units.
if(NOT EXISTS ${TARGET_DIR}/Degix/Degix.BIN)
  file(MAKE_DIRECTORY ${TARGET_DIR}/Degix)
  file(COPY_FILE ${SOURCE_DIR}/DemoFirmware.BIN ${TARGET_DIR}/Degix/Degix.BIN)
endif()
