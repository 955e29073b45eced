# Shared by the ARM scripts, after tests/e2e/lib.sh: the programs of scripts/test-arm, each
# started under qemu-user by the wrapper its build made (build-arm/ARCH/emulated/).
arm_build=${ARM_BUILD:-}
arm_architectures=()
for arch in aarch64 armhf; do
  wrapper="$arm_build/$arch/emulated/TALLYX"
  # The wrapper names the emulator first: it must still be there.
  [ -x "$wrapper" ] && [ -x "$(awk '/^exec / { print $2 }' "$wrapper")" ] && arm_architectures+=("$arch")
done
[ ${#arm_architectures[@]} -gt 0 ] || skip "no ARM build with its emulator in ${arm_build:-ARM_BUILD}: run scripts/test-arm"
arm_bin() { echo "$arm_build/$1/emulated"; }
