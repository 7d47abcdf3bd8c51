# Qt's widget headers are most of the compile time of a GUI source file (about
# 8 s of 10 under the sanitizers). Each target that links Qt and has a few
# sources precompiles the headers its files use most; a file that needs more
# still includes them itself.
set(ZR_QT_PRECOMPILED_HEADERS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMouseEvent> <QPainter>
  <QPushButton> <QScrollBar> <QTimer> <QWidget>
  <functional> <memory> <string> <vector>)

# Below this many sources the header costs more than it saves.
set(ZR_QT_PRECOMPILED_MIN_SOURCES 4)

function(zr_collect_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    zr_collect_targets(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zr_precompile_qt_headers)
  if(ZR_BUILD_FUZZ)
    return()
  endif()
  zr_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(reused)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links OR NOT "${links}" MATCHES "Qt6::")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS ZR_QT_PRECOMPILED_MIN_SOURCES)
      continue()
    endif()
    target_precompile_headers(${target} PRIVATE ${ZR_QT_PRECOMPILED_HEADERS})
    if("${links}" MATCHES "GTest::")
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    endif()
  endforeach()
endfunction()
