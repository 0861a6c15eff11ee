# The installed package: a CMake config with one component per library and a
# pkg-config module per library, plus the umbrella ixochem::ixochem and
# ixochem.pc for everything that was built.
#
# Each library added with ixochem_add_library() is a component. What it needs
# is read off its link interface once every library is defined, so a library
# only has to link what it uses:
#   ixochem::<name>   another component, loaded before it;
#   <Pkg>::<target>   an imported target of package <Pkg>, found again with
#                     find_dependency(<Pkg>) and named in pkg-config through
#                     ixochem_pc_module_<Pkg> below;
#   anything else     (a plain library name or flag) handed to pkg-config's Libs.
# A header-only library linked privately (Eigen3::Eigen, FastFloat::fast_float)
# adds nothing to a host's link, so it is left out of the installed interface
# and a host needs no development files for it.

# pkg-config modules of the packages components may need; a package missing
# here stops the configuration with a message asking for a line.
set(ixochem_pc_module_Freetype freetype2)
set(ixochem_pc_module_Fontconfig fontconfig)
set(ixochem_pc_module_PNG libpng)
set(ixochem_pc_module_ZLIB zlib)
set(ixochem_pc_module_Eigen3 eigen3)
set(ixochem_pc_module_Qt6Widgets Qt6Widgets)
set(ixochem_pc_libs_Threads -pthread)

# The component a target name stands for, or "" when it is none.
function(_ixochem_component_of item out)
  set(name "")
  if(TARGET ${item})
    get_target_property(real ${item} ALIASED_TARGET)
    if(NOT real)
      set(real ${item})
    endif()
    get_property(libs GLOBAL PROPERTY IXOCHEM_LIBS)
    if(real IN_LIST libs)
      get_target_property(name ${real} EXPORT_NAME)
    endif()
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# True for an imported interface library that links nothing: headers only.
function(_ixochem_is_header_only item out)
  set(result FALSE)
  if(TARGET ${item})
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(type STREQUAL "INTERFACE_LIBRARY" AND imported AND NOT links)
      set(result TRUE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Reads the link interface of one library and keeps what it needs in global
# properties (IXOCHEM_NEEDS_<name>, IXOCHEM_PACKAGES_<name>,
# IXOCHEM_PC_EXTRA_<name>); drops privately linked header-only libraries from
# the installed interface. ixochem_add_library() defers the call to the end of
# the library's folder, where the imported targets it links are visible.
function(_ixochem_analyse_library lib)
  get_target_property(name ${lib} EXPORT_NAME)
  get_target_property(interface ${lib} INTERFACE_LINK_LIBRARIES)
  get_target_property(private ${lib} LINK_LIBRARIES)
  if(NOT interface)
    set(interface "")
  endif()
  if(NOT private)
    set(private "")
  endif()
  set(needs "")
  set(packages "")
  set(extra "")
  set(kept "")
  # Components linked privately by a shared library are needed at run time.
  foreach(item IN LISTS private)
    _ixochem_component_of("${item}" comp)
    if(comp)
      list(APPEND needs ${comp})
    endif()
  endforeach()
  foreach(entry IN LISTS interface)
    set(item "${entry}")
    set(link_only FALSE)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
      set(link_only TRUE)
    endif()
    if(item MATCHES "^\\$<INSTALL_INTERFACE:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^\\$<BUILD_INTERFACE:")
      list(APPEND kept "${entry}")
      continue()
    endif()
    if(item MATCHES "^\\$<")
      message(FATAL_ERROR "ixochem_${name}: cannot tell what the host needs for ${entry}")
    endif()
    _ixochem_component_of("${item}" comp)
    _ixochem_is_header_only("${item}" header_only)
    if(comp)
      list(APPEND needs ${comp})
    elseif(link_only AND header_only)
      continue()  # used inside the library only
    elseif(item MATCHES "^Qt6::([A-Za-z0-9_]+)$")
      list(APPEND packages Qt6${CMAKE_MATCH_1})  # each Qt module is a package of its own
    elseif(item MATCHES "^([A-Za-z0-9_]+)::")
      list(APPEND packages ${CMAKE_MATCH_1})
    else()
      list(APPEND extra "${item}")
    endif()
    list(APPEND kept "${entry}")
  endforeach()
  set_property(TARGET ${lib} PROPERTY INTERFACE_LINK_LIBRARIES "${kept}")
  list(REMOVE_DUPLICATES needs)
  list(REMOVE_DUPLICATES packages)
  set_property(GLOBAL PROPERTY IXOCHEM_NEEDS_${name} "${needs}")
  set_property(GLOBAL PROPERTY IXOCHEM_PACKAGES_${name} "${packages}")
  set_property(GLOBAL PROPERTY IXOCHEM_PC_EXTRA_${name} "${extra}")
endfunction()

# pkg-config paths relative to the .pc file, so that the files hold for any
# install prefix (cmake --install --prefix, or a moved tree); absolute
# install directories are taken as they are.
function(_ixochem_pc_paths)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
    set(prefix ${CMAKE_INSTALL_PREFIX})
  else()
    file(RELATIVE_PATH up /root/${pcdir} /root)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(prefix "\${pcfiledir}/${up}")
  endif()
  foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE ${CMAKE_INSTALL_${kind}})
      set(dir_${kind} ${CMAKE_INSTALL_${kind}})
    else()
      set(dir_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
  endforeach()
  set(IXOCHEM_PC_PREFIX "${prefix}" PARENT_SCOPE)
  set(IXOCHEM_PC_LIBDIR "${dir_LIBDIR}" PARENT_SCOPE)
  set(IXOCHEM_PC_INCLUDEDIR "${dir_INCLUDEDIR}" PARENT_SCOPE)
  set(IXOCHEM_PC_DESTINATION ${pcdir} PARENT_SCOPE)
endfunction()

# Writes ixochem-<name>.pc for one component.
function(_ixochem_write_component_pc name)
  set(requires "")
  foreach(comp IN LISTS ixochem_needs_${name})
    list(APPEND requires ixochem-${comp})
  endforeach()
  set(libs "-L\${libdir} -lixochem_${name}")
  foreach(pkg IN LISTS ixochem_packages_${name})
    if(DEFINED ixochem_pc_module_${pkg})
      list(APPEND requires ${ixochem_pc_module_${pkg}})
    elseif(DEFINED ixochem_pc_libs_${pkg})
      string(APPEND libs " ${ixochem_pc_libs_${pkg}}")
    else()
      message(FATAL_ERROR "ixochem_${name} links package ${pkg}: add its pkg-config module "
                          "(ixochem_pc_module_${pkg}) to cmake/ixochem_package.cmake")
    endif()
  endforeach()
  foreach(item IN LISTS ixochem_pc_extra_${name})
    if(item MATCHES "^-" OR IS_ABSOLUTE "${item}")
      string(APPEND libs " ${item}")  # a flag, or a library by its path
    else()
      string(APPEND libs " -l${item}")
    endif()
  endforeach()
  list(JOIN requires " " requires)
  set(IXOCHEM_PC_NAME ixochem-${name})
  set(IXOCHEM_PC_DESCRIPTION "ixochem chemistry components: ${name}")
  set(IXOCHEM_PC_REQUIRES "${requires}")
  set(IXOCHEM_PC_LIBS "${libs}")
  set(IXOCHEM_PC_CFLAGS "-I\${includedir}/ixochem")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ixochem.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/ixochem-${name}.pc @ONLY)
endfunction()

# The components in an order where each comes after those it needs.
function(_ixochem_sorted_components components out)
  set(sorted "")
  set(left ${components})
  while(left)
    set(progress FALSE)
    foreach(comp IN LISTS left)
      set(ready TRUE)
      foreach(need IN LISTS ixochem_needs_${comp})
        if(NOT need IN_LIST sorted)
          set(ready FALSE)
        endif()
      endforeach()
      if(ready)
        list(APPEND sorted ${comp})
        list(REMOVE_ITEM left ${comp})
        set(progress TRUE)
      endif()
    endforeach()
    if(NOT progress)
      message(FATAL_ERROR "The components ${left} need each other in a circle")
    endif()
  endwhile()
  set(${out} "${sorted}" PARENT_SCOPE)
endfunction()

# Writes the package files for every library; called once, after all of them.
function(ixochem_write_package)
  get_property(libs GLOBAL PROPERTY IXOCHEM_LIBS)
  set(components "")
  foreach(lib IN LISTS libs)
    get_target_property(name ${lib} EXPORT_NAME)
    list(APPEND components ${name})
    foreach(what needs packages pc_extra)
      string(TOUPPER ${what} key)
      get_property(ixochem_${what}_${name} GLOBAL PROPERTY IXOCHEM_${key}_${name})
    endforeach()
  endforeach()
  _ixochem_sorted_components("${components}" components)

  # CMake: the component table the config file works from.
  set(table "set(_ixochem_components ${components})\n")
  foreach(comp IN LISTS components)
    string(APPEND table "set(_ixochem_needs_${comp} ${ixochem_needs_${comp}})\n")
    string(APPEND table "set(_ixochem_packages_${comp} ${ixochem_packages_${comp}})\n")
  endforeach()
  set(IXOCHEM_COMPONENT_TABLE "${table}")
  include(CMakePackageConfigHelpers)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ixochemConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/ixochemConfig.cmake
                                INSTALL_DESTINATION ${IXOCHEM_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/ixochemConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/ixochemConfig.cmake
                ${PROJECT_BINARY_DIR}/ixochemConfigVersion.cmake
          DESTINATION ${IXOCHEM_CMAKEDIR})

  # pkg-config: one module per component and ixochem.pc requiring them all.
  _ixochem_pc_paths()
  set(all "")
  set(files ${PROJECT_BINARY_DIR}/pkgconfig/ixochem.pc)
  foreach(comp IN LISTS components)
    _ixochem_write_component_pc(${comp})
    list(APPEND all ixochem-${comp})
    list(APPEND files ${PROJECT_BINARY_DIR}/pkgconfig/ixochem-${comp}.pc)
  endforeach()
  list(JOIN all " " all)
  set(IXOCHEM_PC_NAME ixochem)
  set(IXOCHEM_PC_DESCRIPTION
      "Chemistry component library: elements, connection tables, formulas, structure drawing")
  set(IXOCHEM_PC_REQUIRES "${all}")
  set(IXOCHEM_PC_LIBS "")
  set(IXOCHEM_PC_CFLAGS "")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ixochem.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/ixochem.pc
                 @ONLY)
  install(FILES ${files} DESTINATION ${IXOCHEM_PC_DESTINATION})
endfunction()
