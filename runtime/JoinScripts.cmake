# Joins script files into one library: cmake -DOUTPUT=file -DINPUTS=a;b -P JoinScripts.cmake
set(joined "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" text)
  string(APPEND joined "${text}\n")
endforeach()
file(WRITE "${OUTPUT}.part" "${joined}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
