! Calls the library the way a Fortran program does: literal arguments,
! character fields with hidden lengths, function results of each type.
program fortran_caller
  implicit none
  character(len=12) :: c
  character(len=40) :: line
  real :: al, de, ep, r2, d2
  real*8 :: ad(2,4), xy(2,4), cc(2,6), aa(2,6)
  integer*1 :: w(4)
  integer*2 :: i2, j2
  integer :: itohd, lnblnk, ior, iand, inot, bad, l
  real*8 :: astjuy
  external itohd, lnblnk, ior, iand, inot, astjuy

  bad = 0
  call toms(12.5, c, 1)
  if (c /= ' 12:30:00.00') bad = bad + 1
  call toms(359.5, c, 2)
  if (c /= '359:30:00.0 ') bad = bad + 1

  line = '12:30:45 -00:30:00 2000'
  if (itohd(line, al, de, ep) /= 1) bad = bad + 1
  if (abs(al - 12.5125) > 1e-4 .or. abs(de + 0.5) > 1e-6 .or. ep /= 2000.0) bad = bad + 1

  if (lnblnk('abc   ') /= 3) bad = bad + 1
  i2 = -1
  j2 = 255
  if (ior(i2, 0_2) /= 65535 .or. iand(i2, j2) /= 255 .or. mod(inot(0_2), 65536) /= 65535) then
    bad = bad + 1
  end if

  if (astjuy(2000.5d0) /= 2451727.125d0) bad = bad + 1
  call astprs(0.01, 0.0, 2000.0, r2, d2, 1950.0)
  if (abs(r2 - 23.9673) > 1e-4 .or. abs(d2 + 0.2784) > 1e-4) bad = bad + 1

  ! xi = 1e-6 x + 3e-3, eta = 1e-6 y - 2e-3 on four stars, one not flagged
  xy = reshape([1d0, 1d0, 4096d0, 1d0, 1d0, 4032d0, 500d0, 500d0], [2, 4])
  do l = 1, 4
    ad(1, l) = 1d-6 * xy(1, l) + 3d-3
    ad(2, l) = 1d-6 * xy(2, l) - 2d-3
  end do
  ad(1, 4) = 1d0
  w = [1_1, 1_1, 1_1, 0_1]
  call plate(ad, xy, w, 4, cc, 3)
  if (abs(cc(1,1) - 1d-6) > 1d-12 .or. abs(cc(2,2) - 1d-6) > 1d-12) bad = bad + 1
  if (abs(cc(1,3) - 3d-3) > 1d-9 .or. abs(cc(2,3) + 2d-3) > 1d-9) bad = bad + 1
  call xytoad(cc, aa)
  if (abs(aa(1,1) - 1d6) > 1d-1 .or. abs(aa(2,3) - 2d3) > 1d-3) bad = bad + 1

  if (bad /= 0) then
    print '(a,i0)', 'failed checks: ', bad
    stop 1
  end if
  print '(a)', 'ok'
end program fortran_caller
