! An outside Fortran plotting program linked with libpgdevices.a before the
! plotting library: the system's devices are there by their names.
program outside
  implicit none
  integer :: pgopen, id
  character(len=64) :: dev
  call get_command_argument(1, dev)
  id = pgopen(trim(dev))
  if (id <= 0) stop 1
  call pgenv(0.0, 1.0, 0.0, 1.0, 0, 0)
  call pgmove(0.1, 0.1)
  call pgdraw(0.9, 0.9)
  call pgclos
  print '(a)', 'done'
end program outside
