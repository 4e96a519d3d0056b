# Builds the program's own pictures into it: each SVG file of INPUTS becomes
# an entry {name, text} of kOwnPictures (ui/OwnPictures.h), its name the
# file's name without ".svg".
#   cmake -DOUTPUT=file.cpp -DINPUTS=a.svg;b.svg -P EmbedPictures.cmake
set(source "// Made by ui/EmbedPictures.cmake from resources/icons; do not edit.\n")
string(APPEND source "#include \"ui/OwnPictures.h\"\n\nconst OwnPicture kOwnPictures[] = {\n")
set(count 0)
list(SORT INPUTS)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME_WE)
  file(READ "${input}" text)
  string(FIND "${text}" ")svg\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the text that ends its string literal: )svg\"")
  endif()
  string(APPEND source "    {\"${name}\", R\"svg(${text})svg\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND source "};\nconst int kOwnPictureCount = ${count};\n")
file(WRITE "${OUTPUT}.part" "${source}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
