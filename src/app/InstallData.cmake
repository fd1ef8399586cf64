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
# The data files written with the program's own writers: the adsorptives of
# the analysis gases, the library files with the folders they list and the
# thickness files (the generator writes only the missing ones).
if(DEFINED GENERATOR)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${GENERATOR} ${TARGET_DIR}
    RESULT_VARIABLE result ERROR_VARIABLE failure)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The installation's data files were not written: ${failure}")
  endif()
endif()
# The DFT kernel models of the "models" folder: those missing are generated
# in a scratch folder and moved in.
if(DEFINED PYTHON AND DEFINED DFT_TOOL)
  set(models n2_slit_pores.df3 n2_cylinder_pores.df3 n2_energies.df2)
  set(missing "")
  foreach(name ${models})
    if(NOT EXISTS ${TARGET_DIR}/models/${name})
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    set(scratch ${TARGET_DIR}/models.new)
    file(REMOVE_RECURSE ${scratch})
    execute_process(COMMAND ${PYTHON} ${DFT_TOOL} demo ${scratch}
      RESULT_VARIABLE result ERROR_VARIABLE failure)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "The DFT models were not written: ${failure}")
    endif()
    file(MAKE_DIRECTORY ${TARGET_DIR}/models)
    foreach(name ${missing})
      file(RENAME ${scratch}/${name} ${TARGET_DIR}/models/${name})
    endforeach()
    file(REMOVE_RECURSE ${scratch})
  endif()
endif()
